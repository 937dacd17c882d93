-- n calls of a function that takes a string and updates an element of an
-- integer array and a field of a record; n is the first argument.
local function note(s, t, a, k)
  t.calls = t.calls + 1
  a[2] = a[2] + 2
  return k + 1
end
local tally = {calls = 0, length = 0}
local seen = {0, 0, 0}
local n = tonumber(arg[1])
local i = 0
while i < n do
  i = note("abc", tally, seen, i)
end
print(tally.calls + seen[2])
