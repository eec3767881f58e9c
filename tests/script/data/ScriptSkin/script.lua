-- Every line this script logs starts with "ScriptSkin:", so the tests find
-- them among the program's own.
local function report(text)
  Plumetra_Log("ScriptSkin: " .. text)
end

report("version " .. table.concat({Plumetra_Version()}, "."))
local _, month, year = Plumetra_GetDisplayDate()
report(string.format("month %d/%d", month + 1, year))
report("md5 " .. Plumetra_Md5("abc"))

local ticks = 0
Plumetra_CreateTimer(20, function(name)
  ticks = ticks + 1
  report("tick " .. name .. " " .. ticks)
  return ticks < 3
end, "pulse")

Plumetra_SetEventHandler(function(_, extra)
  report("refresh begins for the " .. extra)
end, 1002, "", "old state")
Plumetra_SetEventHandler(function(event, extra)
  report("status " .. event.status .. " of " .. event.calendar .. extra)
end, 1001, "", "!")
Plumetra_SetEventHandler(function(_, key)
  report("pressed on " .. key)
  return true
end, 0, "ScriptSkin::Panel")

Plumetra_RegisterMenuItems({"Say hello|ICON:script.png", "---", "Quiet|DISABLED:1"}, function(key)
  report("menu item " .. key)
end)
-- Windows, items, elements and variables of the skin's own window.
report("windows " .. table.concat(Plumetra_GetWindows(), ","))
report("visible " .. tostring(Plumetra_IsWindowVisible("ScriptSkin::Panel")))
Plumetra_SetVariable("ScriptSkin", "Panel", "Greeting", "hello")
report("variable " .. tostring(Plumetra_GetVariable("ScriptSkin", "Panel", "Greeting")))

-- Calendars, tasks and alarms of a program without calendars.
report("calendars " .. #Plumetra_GetCalendars())
report("created " .. tostring((Plumetra_CreateComponent("not a calendar"))))
report("collapsed " .. tostring(Plumetra_IsTaskCollapsed("no-such-task")))
report("alarms " .. #Plumetra_GetAlarmItems())
report("ready")
