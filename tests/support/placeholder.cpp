namespace korvane { int test_support_placeholder = 0; }
