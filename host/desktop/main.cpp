#include <cstdio>

int main(int argc, char** argv) {
    std::printf("orvane\n");
    return 0;
}
