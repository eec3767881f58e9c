/*
 * Gives the item data of the window nodes its out-of-line destructor.
 */
#include "options/TreeData.h"

CTreeData::~CTreeData() = default;
