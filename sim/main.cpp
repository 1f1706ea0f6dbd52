#include <cstdio>

int main() {
    std::fprintf(stderr, "brennomat-sensor-sim: not built yet\n");
    return 1;
}
