/*
 * Entry point: hands the command line to MAIN and returns its result as the exit status.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return planorix::MAIN(argc, argv); }
