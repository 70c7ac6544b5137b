// The client of a device's ONVIF analytics service, and the records of one analytics rule or module that it shares
// with the device object.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "soap/soap_request.h"

/** One name and value pair of a rule or module. */
class COnvifSimpleItem {
public:
    std::string m_strName;
    std::string m_strValue;
};

/**
 * One structured parameter: its name and its content as one XML element in text. A text read from the device keeps
 * the device's prefixes; one that the envelope of a later request would not declare carries its own declaration.
 */
class COnvifElementItem {
public:
    std::string m_strName;
    std::string m_strXml;
};

/** One rule or one analytics module. The type is a qualified name; the ONVIF schema's types read as "tt:...". */
class COnvifAnalysisInfo {
public:
    std::string m_strName;
    std::string m_strType;
    std::vector<COnvifSimpleItem> m_vecSimpleItem;
    std::vector<COnvifElementItem> m_vecElementItem;
};

/** The analytics module types that a configuration supports. */
class COnvifSupportedAnalyticModules {
public:
    std::list<std::string> m_lstName;
};

/** The rule types that a configuration supports. */
class COnvifSupportedRules {
public:
    std::list<std::string> m_lstName;
};

namespace ns_OstrelDEV {

/**
 * Every operation takes the token of a video analytics configuration and gives 0 or the frame's codes (-1 "No
 * Support." while the analytics address is empty, the converted fault code after a failed call, 7 when a request
 * cannot be built). Readers append to the caller's container, only after a successful exchange; writers send the
 * whole container and leave it as it is.
 */
class CAnalysis : public CSoapClient {
public:
    CAnalysis();

    /** Replaces the analytics service address; empty means that the device has none. */
    void setAnalysisUrl(const std::string& strUrl);

    /** Appends the name of every supported module type that has one, in reply order. */
    int getSupportedAnalyticsModeles(const std::string& strToken, COnvifSupportedAnalyticModules& stModules);
    /** Appends the name of every supported rule type that has one, in reply order. */
    int getSupportedRules(const std::string& strToken, COnvifSupportedRules& stRules);
    /** Appends one record per analytics module, in reply order. */
    int getAnalyticsModules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecModules);
    /** Appends one record per rule, in reply order. */
    int getRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules);
    /** Sends every module with all its items; an empty list sends the token alone. */
    int modifyAnalyticsModules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecModules);
    /** Sends every rule with all its items; an empty list sends the token alone. */
    int modifyRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules);
};

} // namespace ns_OstrelDEV
