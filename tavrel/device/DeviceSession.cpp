/*
 * Builds a session around the shared device state it is given.
 */
#include "DeviceSession.h"

DeviceSession::DeviceSession(SharedDeviceState& shared) : m_shared(shared) {}
