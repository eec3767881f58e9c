-- Runs while the calendars may still be coming in: what it asks of the
-- store must neither fail nor wait for them.
Plumetra_Log("InitSkin: the script sees " .. #Plumetra_ListAllComponents() .. " items")

function Initialised(window)
  Plumetra_Log("InitSkin: " .. window .. " initialised with " .. #Plumetra_ListAllComponents() .. " items")
end
