-- The functions every skin, older INI skin and hotkey may call. They run
-- through the program's script interface; where it does not offer a call
-- yet, they say so in the log and do nothing else.

-- The interface function of that name, or nil with a line in the log.
local function interface(caller, name)
  local f = _G["Plumetra_" .. name]
  if type(f) == "function" then
    return f
  end
  local log = _G.Plumetra_Log
  local text = caller .. "(): Plumetra_" .. name .. " is not available."
  if type(log) == "function" then
    log(text)
  else
    io.stderr:write(text, "\n")
  end
  return nil
end

local function log(text)
  local f = _G.Plumetra_Log
  if type(f) == "function" then
    f(text)
  else
    io.stderr:write(text, "\n")
  end
end

-- "+n", "-n": that many months from the displayed one; "0" or nothing: the
-- current month; "n" (1 to 12): that month of the displayed year.
function Global_ShowMonth(offset)
  local get = interface("Global_ShowMonth", "GetDisplayDate")
  local set = interface("Global_ShowMonth", "SetDisplayDate")
  local redraw = interface("Global_ShowMonth", "Redraw")
  if not (get and set and redraw) then
    return
  end
  local text = tostring(offset or "0")
  local n = tonumber(text:match("^%s*([+-]?%d+)%s*$"))
  if not n then
    log("Global_ShowMonth(): Unknown month \"" .. text .. "\".")
    return
  end
  local _, month, year = get()
  if text:match("^%s*[+-]") then
    month = month + n
  elseif n == 0 then
    local now = os.date("*t")
    month, year = now.month - 1, now.year
  elseif n >= 1 and n <= 12 then
    month = n - 1
  else
    log("Global_ShowMonth(): Unknown month \"" .. text .. "\".")
    return
  end
  year = year + math.floor(month / 12)
  month = month % 12
  set(1, month, year)
  -- Only the windows that show the month: lists, clocks and schedules do
  -- not follow it, and rebuilding them made a step slow on a large calendar.
  redraw(6)
end

-- The windows of the skin that the window key names ("Skin::Window"), or
-- every window of every skin whose name is that window's.
local function windows(caller, name)
  local list = interface(caller, "GetWindows")
  if not list then
    return {}
  end
  local found = {}
  for _, key in ipairs(list() or {}) do
    local window = key:match("::(.*)$") or key
    if name == nil or name == "" or key == name or window == name then
      found[#found + 1] = key
    end
  end
  return found
end

function Global_ShowWindow(name)
  local show = interface("Global_ShowWindow", "ShowWindow")
  if show then
    for _, key in ipairs(windows("Global_ShowWindow", name)) do
      show(key)
    end
  end
end

function Global_HideWindow(name)
  local hide = interface("Global_HideWindow", "HideWindow")
  if hide then
    for _, key in ipairs(windows("Global_HideWindow", name)) do
      hide(key)
    end
  end
end

function Global_ToggleWindow(name)
  local visible = interface("Global_ToggleWindow", "IsWindowVisible")
  local show = interface("Global_ToggleWindow", "ShowWindow")
  local hide = interface("Global_ToggleWindow", "HideWindow")
  if not (visible and show and hide) then
    return
  end
  for _, key in ipairs(windows("Global_ToggleWindow", name)) do
    if visible(key) then
      hide(key)
    else
      show(key)
    end
  end
end

local function dialog(caller, name, uid)
  local open = interface(caller, "OpenDialog")
  if open then
    open(name, uid)
  end
end

function Global_ShowAboutDialog()
  dialog("Global_ShowAboutDialog", "About")
end

function Global_ShowOptionsDialog()
  dialog("Global_ShowOptionsDialog", "Options")
end

function Global_ShowManagerDialog()
  dialog("Global_ShowManagerDialog", "Manager")
end

-- With a uid the editor of that task, else a new one.
function Global_ShowTodoDialog(uid)
  dialog("Global_ShowTodoDialog", "Todo", uid)
end

function Global_ShowEventDialog(uid)
  dialog("Global_ShowEventDialog", "Event", uid)
end

-- One call for every shown alarm (an empty UID): one write of the
-- calendars and of the alarm bookkeeping for all of them, not one each.
function Global_DismissAll()
  local dismiss = interface("Global_DismissAll", "DismissAlarm")
  if dismiss then
    dismiss("")
  end
end

-- Every shown alarm, for `seconds` (0: the settings' default snooze time)
-- or with `beforeStart` until that long before its occurrence starts.
local function snoozeShown(caller, seconds, beforeStart)
  local items = interface(caller, "GetAlarmItems")
  local snooze = interface(caller, "SnoozeAlarm")
  if not (items and snooze) then
    return
  end
  -- The list is taken whole first: each snooze takes its alarm out of it.
  for _, uid in ipairs(items() or {}) do
    snooze(uid, seconds, beforeStart)
  end
end

function Global_SnoozeAll()
  snoozeShown("Global_SnoozeAll", 0, false)
end

-- "2 hours 30 minutes", in the program's language.
local function minutesText(minutes)
  local translate = _G.Plumetra_GetString or function(text) return text end
  local function count(n, one, many)
    return string.format("%d %s", n, translate(n == 1 and one or many))
  end
  local parts = {}
  if minutes >= 1440 then
    parts[#parts + 1] = count(math.floor(minutes / 1440), "day", "days")
  end
  local hours = math.floor(minutes / 60) % 24
  if hours > 0 then
    parts[#parts + 1] = count(hours, "hour", "hours")
  end
  local rest = minutes % 60
  if rest > 0 or minutes == 0 then
    parts[#parts + 1] = count(rest, "minute", "minutes")
  end
  return table.concat(parts, " ")
end

-- The snooze times of the settings ("5;10;60r": minutes, "r" counting back
-- from the item's start), as the alarm menu lists them, at the pointer; the
-- chosen one snoozes every shown alarm.
function Global_ChooseSnooze()
  local option = interface("Global_ChooseSnooze", "GetOption")
  local show = interface("Global_ChooseSnooze", "ShowMenu")
  if not (option and show) then
    return
  end
  local translate = _G.Plumetra_GetString or function(text) return text end
  local choices, menu = {}, {}
  for part in string.gmatch(option("GlobalSettings", "SnoozeTimes") or "", "[^;]+") do
    local minutes, before = part:match("^%s*(%d+)%s*(r?)%s*$")
    if minutes then
      local label = translate("Snooze") .. " " .. minutesText(tonumber(minutes))
      if before == "r" then
        label = label .. " " .. translate("before target")
      end
      choices[#choices + 1] = { minutes = tonumber(minutes), before = before == "r" }
      menu[#menu + 1] = label .. "|ICON:time.png"
    end
  end
  if #menu == 0 then
    Global_SnoozeAll()
    return
  end
  local chosen = choices[tonumber(show(-1, -1, menu) or "")]
  if chosen then
    -- No seconds at all would mean the default snooze time: "at the start"
    -- is asked for as one second before it.
    local seconds = math.max(chosen.minutes * 60, 1)
    snoozeShown("Global_ChooseSnooze", seconds, chosen.before)
  end
end

-- Only what a browser or the desktop opens as a document: web and mail
-- addresses and existing local files. Anything else (another scheme, a
-- relative name, a command line, a desktop entry that would start a
-- program) is refused, so a link in calendar data never runs anything.
local function launchable(target)
  if type(target) ~= "string" or target == "" or target:find("[%z\1-\31\127]") then
    return nil
  end
  local lower = target:lower()
  if lower:match("^https?://[^/%s]") or lower:match("^mailto:[^%s]") then
    return target
  end
  local path = target
  if lower:match("^file://") then
    path = target:sub(8)
    path = path:gsub("%%(%x%x)", function(hex) return string.char(tonumber(hex, 16)) end)
  end
  if path:sub(1, 1) ~= "/" or path:lower():match("%.desktop$") then
    return nil
  end
  local file = io.open(path, "rb")
  if not file then
    return nil
  end
  file:close()
  return path
end

function Global_LaunchUrl(url)
  local target = launchable(url)
  if not target then
    log("Global_LaunchUrl(): Not opened (only web and mail addresses and local files are): " .. tostring(url))
    return
  end
  local execute = interface("Global_LaunchUrl", "Execute")
  if execute then
    execute(target)
  end
end
