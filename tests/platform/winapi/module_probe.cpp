// A small library the module tests load by its Windows-style name.
extern "C" {
int VxProbeAnswer() {
    return 42;
}
int vxProbeCounter = 7;
}
