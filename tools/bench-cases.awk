# The disabled cases (Suite.Name with DISABLED_ in it) of a GoogleTest program's
# --gtest_list_tests output that a GoogleTest filter selects, one a line. The filter
# (-v filter=...) is GoogleTest's: patterns split by ':' (`*` any text, `?` one
# character), then, after a '-', patterns of cases left out.
function regex(pattern) {
  gsub(/[.+^$(){}|\[\]\\]/, "\\\\&", pattern)
  gsub(/\*/, ".*", pattern)
  gsub(/\?/, ".", pattern)
  return "^" pattern "$"
}
function any(name, patterns, count,   i) {
  for (i = 1; i <= count; ++i) if (name ~ regex(patterns[i])) return 1
  return 0
}
BEGIN {
  dash = index(filter, "-")
  positive = dash ? substr(filter, 1, dash - 1) : filter
  negative = dash ? substr(filter, dash + 1) : ""
  if (positive == "") positive = "*"
  takeCount = split(positive, take, ":")
  leaveCount = split(negative, leave, ":")
}
# A suite line has no indent (a parameterized suite's is followed by a comment).
/^[^ ]/ { suite = $1; next }
/^  / {
  name = suite $1
  if (name ~ /DISABLED_/ && any(name, take, takeCount) && !any(name, leave, leaveCount)) print name
}
