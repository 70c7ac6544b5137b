// The dynamic login password of devices that take one.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/digest.h"
#include "tavrin_settings.h"

int CCommonFuncDEV::CalcDynamicPasswd(const std::string& strScheme, const std::string& strKey,
                                      const std::string& strTime, const std::string& strSerial, std::string& strPasswd)
{
    if (strKey.empty() || strTime.empty() || strSerial.empty()) {
        TLOG(4, "Calculate dynamic password. Invalid param, encrypt time : %s, serial number : %s", strTime.c_str(),
             strSerial.c_str());
        return -1;
    }
    std::string password;
    if (strScheme == "A") {
        const unsigned long long seconds = std::strtoull(strTime.c_str(), nullptr, 10);
        const unsigned long long rounded = seconds - seconds % kDynamicPasswordInterval;
        // At most 259 characters are digested, as the devices that check the password do.
        char text[260];
        const int length = std::snprintf(text, sizeof text, "%llu:%s:%s", rounded, strKey.c_str(), strSerial.c_str());
        const std::size_t used =
            length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof text - 1);
        char hex[33];
        BP_MD5_CalcHex(reinterpret_cast<const std::uint8_t*>(text), used, hex);
        password = hex;
    }
    strPasswd = password;
    return 0;
}
