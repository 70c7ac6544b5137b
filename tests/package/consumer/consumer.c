/* A stranger's program: it includes the one public header, links the installed library and brings it up and down. */
#include <tavrin/TavrinSDK.h>

int main(void)
{
    if (TAVRIN_GetSDKVersion() != 0x01080000u)
        return 1;
    if (TAVRIN_Init() != TAVRIN_TRUE)
        return 2;
    return TAVRIN_Cleanup() == TAVRIN_TRUE ? 0 : 3;
}
