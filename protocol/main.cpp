#include <cstdio>

int main() {
    std::printf("Vardek 1.6.1\n");
    return 0;
}
