-- Fills the panel's list, then clears it when asked through a window key
-- press; every row field goes through the list's own keys.
local key, list = "ScriptList::Panel", "rows"

local function set(field, value)
  Plumetra_SetItemValue(key, list, field, value)
end

set("list.1.type", "1")
set("list.1.text", "Downloads")
set("list.2.text", "First file")
set("list.2.progress", "50")
set("list.3.text", "Second file")
set("list.3.tooltipHeader", "Second file")
set("list.3.tooltipText", "Waiting for the first one")
set("list.4.text", "Third file")
Plumetra_Log("ScriptList: rows " .. Plumetra_GetItemValue(key, list, "list"))

Plumetra_SetEventHandler(function()
  set("list", "")
  Plumetra_Log("ScriptList: cleared to " .. Plumetra_GetItemValue(key, list, "list"))
  return true
end, 0, key)
