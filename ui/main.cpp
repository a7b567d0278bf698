#include "ui/Startup.h"

int main(int argc, char** argv)
{
    return kelvara::runKelvara(argc, argv);
}
