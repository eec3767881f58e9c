/*
 * Defines the destructor out of line; it destroys members in reverse order.
 */
#include "skin/SkinInfo.h"

SkinInfo::~SkinInfo() = default;
