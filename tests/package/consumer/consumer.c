/* A stranger's program: it includes the one public header and links the installed library. */
#include <tavrin/TavrinSDK.h>

int main(void)
{
    return TAVRIN_TRUE == 1 && TAVRIN_E_SUCCEED == 0 ? 0 : 1;
}
