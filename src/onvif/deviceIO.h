// The client of a device's ONVIF device-I/O service: alarm inputs, relay outputs, the video outputs of a decoder and
// their configuration, and serial ports.
#pragma once

#include <string>
#include <vector>

#include "onvif/onvif_records.h"
#include "soap/soap_request.h"

namespace ns_OstrelDEV {

/**
 * Every operation gives 0, the frame's codes (-1 "No Support." while the device-I/O address is empty, the converted
 * fault code after a failed call) or its own as noted. Lists are appended to and never cleared; an output is written
 * only on success. Texts are taken as the device sent them.
 */
class CDeviceIO : public CSoapClient {
public:
    CDeviceIO();

    /** Replaces the device-I/O service address; empty means that the device has none. */
    void setDeviceIOUrl(const std::string& strUrl);
    /** Whether the device named a device-I/O address. */
    bool hasDeviceIOUrl() const { return !getUrl().empty(); }

    // Relay outputs (device_relay.cpp), as CDevice's relay operations read and write them.

    /** Appends one record per relay output; -1 after "RelayOutputs is null" when the reply lists none. */
    int getRelayOutputs(CAlarmOutputQryList& oOutputs);
    /** Bistable, the delay in whole seconds, idle 1 open or 2 closed; 5 with nothing sent for another idle state. */
    int setRelayOutputSettings(const tagTAVRINAlarmOutputInfo& stOutput);
    /** State 0 active or 1 inactive; 5 with nothing sent for another. */
    int setRelayOutputState(const tagTAVRINTriggerAlarmOutput& stTrigger);

    /** Appends one record per digital input that has a token, the token cut to 63 characters; others are passed
     *  over. */
    int getAlarmInputInfo(CAlarmInputQryList& oInputs);

    /**
     * Appends the token of each video output to `vecTokens`, and the first extension element of each output that
     * has one, as the XML text received, to `vecExtensions`. The two lists correspond by position only when every
     * output has both.
     */
    int getVideoOutput(std::vector<std::string>& vecTokens, std::vector<std::string>& vecExtensions);

    /** Replaces `strExtension` with the first extension element of the output's configuration, if it has one. */
    int getVideoOutputCfg(const std::string& strToken, std::string& strExtension);

    /**
     * Reads the output's configuration and writes it back with `strExtension`, one well-formed XML element, as its
     * only extension element, to be kept across reboots. -1 when the device returns no configuration; then
     * nothing is written.
     */
    int setVideoOutputCfg(const std::string& strToken, const std::string& strExtension);

    /** Appends the token of each serial port; ports without a token are passed over. */
    int getComList(std::vector<std::string>& vecTokens);

    /**
     * Stores the type of a serial port: 0 RS232, 1 RS422 half duplex, 2 RS422 full duplex, 3 RS485 half duplex,
     * 4 RS485 full duplex, 5 generic. -1, with `uiType` unchanged, when the reply has no configuration or no type.
     */
    int getComCfgInfo(const std::string& strToken, unsigned int& uiType);
};

} // namespace ns_OstrelDEV

/**
 * The video input that a recorder's relay output token names: "AlarmOutput_D", decimal digits, "_" and anything
 * names input 1 to 255, stored in `*piVideoInNum`; "AlarmOutput_" and decimal digits only (1 to 255) is an output
 * of the recorder itself and stores nothing. 0 for either form, 5 for anything else or a null argument. Only the
 * first 64 characters of the token are read.
 */
int DEVICEIO_getVideoInNumByRelayOutputToken(const char* pszToken, int* piVideoInNum);
