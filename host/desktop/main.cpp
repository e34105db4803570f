#include "desktop/Runner.h"

int main(int argc, char** argv) {
    return orvane::runMain(argc, argv);
}
