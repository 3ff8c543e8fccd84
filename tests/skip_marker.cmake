# How a test script run with cmake -P says that it skipped: skip() of
# script_support.cmake starts its line with this, and tests/CMakeLists.txt
# gives it to each such test as its SKIP_REGULAR_EXPRESSION.
set(KAVRO_TEST_SKIP "kavro-test-skip:")
