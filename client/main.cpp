#include <cstdio>

int main() {
    std::puts("VEXMOR");
    return 0;
}
