// RegisterGoogleKinds(): makes the Google Tasks and Google Calendar (v3)
// kinds known to CHandlerKinds, so the calendar store can make their
// handlers by kind name. Called once at start-up by the application (again
// is harmless); GUI thread.
#pragma once

void RegisterGoogleKinds();
