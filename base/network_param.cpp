#include "base/network_param.h"

#include "tavrin/errors.h"

CNetworkParam goNetworkParam;

int CNetworkParam::setRevTimeOut(int iRevTimeOut, int iFileRepTimeOut) noexcept
{
    if (iRevTimeOut < 3 || iFileRepTimeOut < 30)
        return TAVRIN_E_INVALID_PARAM;
    m_iRevTimeOut = iRevTimeOut;
    m_iFileRepTimeOut = iFileRepTimeOut;
    return 0;
}
