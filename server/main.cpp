#include <cstdio>

int main() {
    std::puts("VEXMOR Internet Server");
    return 0;
}
