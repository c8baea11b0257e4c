#include "app/GameServices.h"

#include "app/GameSession.h"

TGameServices::TGameServices(TGameSession& session) : Session(session) {}
