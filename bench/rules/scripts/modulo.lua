-- n passes of a loop body that stores a call's result, taking a string and
-- a remainder, in an array element chosen by a remainder and adds that
-- element to a record's field; n is the first argument.
local function f(w, k)
  return k + 1
end
local r = {x = 0, y = 0}
local a = {}
for j = 0, 99 do a[j] = 0 end
local w = "abc"
local n = tonumber(arg[1])
local i = 0
while i < n do
  a[i % 100] = f(w, i % 7)
  r.x = r.x + a[i % 100]
  i = i + 1
end
print(r.x)
