// RegisterLiveKinds(): makes the Outlook.com kind known to CHandlerKinds, so
// the calendar store can make its handlers by kind name. Called once at
// start-up by the application (again is harmless); GUI thread.
#pragma once

void RegisterLiveKinds();
