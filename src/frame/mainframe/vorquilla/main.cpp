#include <cstdio>

int main() {
    std::printf("V-FRAME Version 0.1, built %s %s\n", __DATE__, __TIME__);
    return 0;
}
