// zarmasa: the dice table. Everything but the process entry lives in app/runner.
#include "app/runner.h"

int main(int argc, char** argv) { return zr::app::runMain(argc, argv); }
