#include "main/app.h"

int main(int argc, char** argv) { return av::run_app(argc, argv, AV_VERSION); }
