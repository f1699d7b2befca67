#include <cstdio>

int main() {
    std::puts("vadrel-tool");
    return 0;
}
