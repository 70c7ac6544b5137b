// The client of a decoder's ONVIF display service, and the records of an output's layout: each video output is
// split into panes, and each pane shows what one receiver of the receiver service receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soap/soap_request.h"

/** One pane of a layout; the area is the device's rectangle, each edge truncated to an integer. */
class COnvifPaneLayoutInfo {
public:
    std::string m_strPaneToken;
    std::int32_t m_iLeft = 0;
    std::int32_t m_iTop = 0;
    std::int32_t m_iRight = 0;
    std::int32_t m_iBottom = 0;
};

/** The layout of one output: its panes in the device's order. */
class COnvifLayoutInfo {
public:
    std::vector<COnvifPaneLayoutInfo> m_vecPaneLayout;
};

/** The configuration of one pane: the receiver that feeds it. */
class COnvifPaneCfgInfo {
public:
    std::string m_strReceiverToken;
};

/** The configurations of all panes of an output; nothing reads them. */
class COnvifPanesCfgInfo {};

namespace ns_OstrelDEV {

/**
 * Every operation names the video output by its token and gives 0, or the frame's codes (-1 "No Support." while
 * the display address is empty, 7 when a request cannot be built, the converted fault code after a failed call).
 * A failed call leaves the caller's record as it was.
 */
class CDisplay : public CSoapClient {
public:
    CDisplay();

    /** Replaces the display service address; empty means that the device has none. */
    void setDisplayUrl(const std::string& strUrl);

    /** Asks for the configurations of all panes and reads nothing of them. */
    int getPanesCfg(const std::string& strOutputToken, COnvifPanesCfgInfo& oInfo);
    /** The pane's receiver token; a reply without one leaves the record as it was. */
    int getPaneCfg(const std::string& strOutputToken, const std::string& strPaneToken, COnvifPaneCfgInfo& oInfo);
    /**
     * Appends the panes of the output's layout to the record, after what it holds already. A pane without an area
     * has four zeros; an edge that the area leaves out is 0.
     */
    int getLayout(const std::string& strOutputToken, COnvifLayoutInfo& oLayout);
    /** Sends a layout of the record's panes, in order; an empty token goes out as an empty element. */
    int setLayout(const std::string& strOutputToken, const COnvifLayoutInfo& oLayout);
};

} // namespace ns_OstrelDEV
