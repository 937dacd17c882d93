-- n calls of a small function; n is the first argument.
local function next(x)
  return x + 3
end
local n = tonumber(arg[1])
local i = 0
local s = 0
while i < n do
  s = next(s)
  i = i + 1
end
print(s)
