/** @file
 * The codes that TAVRIN_GetLastError() returns.
 *
 * Besides these, a status code with which a HYLA device refuses a request is passed on unchanged.
 *
 * Three failures are common to nearly all functions and are not repeated with each: a null pointer argument gives
 * #TAVRIN_E_INVALID_PARAM, a device handle that is not logged in #TAVRIN_E_USER_NOT_ONLINE, and a play handle that is
 * not open #TAVRIN_E_PLAY_HANDLE_NOT_FOUND.
 *
 * Handles (device, play, find and cloud) are values that the library gives out, never twice in a process, not even
 * across TAVRIN_Cleanup() and TAVRIN_Init(): a handle kept after its logout, stop or close fails with its code
 * whatever was opened after it, and a handle of one kind is never a valid handle of another. Their values mean
 * nothing else; compare them, but do not read anything into them.
 */
#ifndef TAVRIN_ERRORS_H
#define TAVRIN_ERRORS_H

/** Error codes, in numerical order. */
enum {
    TAVRIN_E_FAILED = -1,       /**< No closer reason: no answer over HTTP, an incomplete reply. */
    TAVRIN_E_SUCCEED = 0,       /**< Success; never stored as the last error. */
    TAVRIN_E_COMMON_FAIL = 1,   /**< A cloud-device login failed. */
    TAVRIN_E_NULL_POINT = 4,    /**< Something that the call needs does not exist, as before TAVRIN_Init(). */
    TAVRIN_E_INVALID_PARAM = 5, /**< An argument is null, out of range or too long, or the device rejected a value. */
    TAVRIN_E_NO_MEMORY = 7,     /**< Out of memory. */
    /** The device does not support the operation: it refused it as such, lists no service for it, answered its HYLA
     *  request with "404 Not Found", or has no channel of its own for it (a decoder or wall controller asked for
     *  live view, PTZ, a recording search or a channel's settings). */
    TAVRIN_E_NOT_SUPPORTED = 8,
    TAVRIN_E_SOCKET_BIND = 9,              /**< A listening port could not be opened. */
    TAVRIN_E_BUFFER_TOO_SMALL = 16,        /**< The caller's array or buffer is too short. */
    TAVRIN_E_SDK_INTERNAL = 17,            /**< A name could not be resolved, or a credential could not be encrypted. */
    TAVRIN_E_SOAP_TRANSPORT = 19,          /**< A SOAP request got no answer, or a reply that cannot be read (also a
                                                HYLA reply larger than 16 MB). */
    TAVRIN_E_NO_OPTIONS = 20,              /**< The device reported no options for the feature. */
    TAVRIN_E_CREATE_THREAD = 25,           /**< A thread could not be started. */
    TAVRIN_E_STRING_TOO_LONG = 26,         /**< A text does not fit its field of the record. */
    TAVRIN_E_NOT_AUTHORIZED = 34,          /**< The device refused the user name or password. */
    TAVRIN_E_BIND_NOTIFY = 35,             /**< The device refused the alarm subscription. */
    TAVRIN_E_DEVICE_NOT_ADMITTED = 37,     /**< The login mode does not admit this make of device. */
    TAVRIN_E_FUNCTION_UNAVAILABLE = 38,    /**< The library does not offer this function. */
    TAVRIN_E_UPGRADE_FAILED = 39,          /**< The device did not take the firmware: it named an upload delay out of
                                                range, or refused the upload. */
    TAVRIN_E_JSON_ERROR = 40,              /**< A JSON reply lacks an object or list that it must hold. */
    TAVRIN_E_NO_RESULT = 41,               /**< Nothing was found, or a find list has no more records. */
    TAVRIN_E_DEVICE_IS_VMS = 42,           /**< The address belongs to a management server, not to a device. */
    TAVRIN_E_USER_NOT_ONLINE = 103,        /**< The device handle is not logged in. */
    TAVRIN_E_PROBE_FAILED = 104,           /**< The device did not answer the discovery probe. */
    TAVRIN_E_WEAK_PASSWORD = 109,          /**< The device refuses remote logins with a weak password. */
    TAVRIN_E_FIND_HANDLE_NOT_FOUND = 253,  /**< The find handle is closed, or belongs to another kind of list. */
    TAVRIN_E_RECORD_SEARCH_FAILED = 254,   /**< A recording search failed. */
    TAVRIN_E_PLAY_HANDLE_NOT_FOUND = 2003, /**< The play handle is not open. */
};

#endif
