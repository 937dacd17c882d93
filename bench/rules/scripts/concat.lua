-- n string concatenations; n is the first argument.
local n = tonumber(arg[1])
local i = 0
local t = ""
while i < n do
  t = t .. "x"
  i = i + 1
end
print(#t)
