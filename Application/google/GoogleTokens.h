// The Google kinds' older name for the shared account codes, kept while the
// Google Tasks sync worker still reaches them by it.
#pragma once

#include "network/AccountTokens.h"

using CGoogleTokens = CAccountTokens;
