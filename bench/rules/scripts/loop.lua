-- A loop of n integer additions; n is the first argument.
local n = tonumber(arg[1])
local i = 0
local s = 0
while i < n do
  s = s + 3
  i = i + 1
end
print(s)
