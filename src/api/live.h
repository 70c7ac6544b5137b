// What the bring-up, the logout and the clean-up need of the live-view side.
#pragma once

namespace ns_OstrelDEV {

/** Sets the player libraries up with the decode limit and the stream-error reporter. */
void initMedia();
/** Closes every session still open and releases the player libraries; no stream callback runs afterwards. */
void cleanupMedia();
/**
 * Closes and frees every session of the device, ending the cloud pull streams of the account `pCloudHandle`;
 * their play handles then give 2003.
 */
void closeDeviceMedia(const void* lpUserID, void* pCloudHandle = nullptr);

} // namespace ns_OstrelDEV

/** Removes a session whose opening failed from the registry and drops its reference; it closes nothing. */
void eraseTavrinMedia(void* lpPlayHandle);
