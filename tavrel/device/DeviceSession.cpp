#include "DeviceSession.h"

DeviceSession::DeviceSession(SharedDeviceState& shared, DeviceSessionHost& host) : m_shared(shared), m_host(host) {}
