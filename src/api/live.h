// What the bring-up, the logout and the clean-up need of the live-view side.
#pragma once

class CSingleObjectDEV;

namespace ns_OstrelDEV {

class CNetMediaDEV;

/** Sets the player libraries up with the decode limit and the stream-error reporter. */
void initMedia();
/** Closes every session still open and releases the player libraries; no stream callback runs afterwards. */
void cleanupMedia();
/**
 * Closes and frees every session of the device, ending the cloud pull streams of the account `pCloudHandle`;
 * their play handles then give 2003.
 */
void closeDeviceMedia(const void* lpUserID, void* pCloudHandle = nullptr);
/**
 * Registers a session once it is fully open, so that no other thread reaches it before: a logout during the open
 * can then neither close nor free it. A session of the device `lpUserID` (null for one of no device) whose device
 * logged out meanwhile is closed and released, and the call named `pszName` fails with 103 stored. The session's
 * play handle when it stays registered; on null it is gone.
 */
void* registerOpenMedia(CSingleObjectDEV& registry, CNetMediaDEV* pMedia, const void* lpUserID, const char* pszName);

} // namespace ns_OstrelDEV

/** Removes a session whose opening failed from the registry and drops its reference; it closes nothing. */
void eraseTavrinMedia(void* lpPlayHandle);
