#include "bars/BTSession.h"

CBTSession::~CBTSession() = default;
