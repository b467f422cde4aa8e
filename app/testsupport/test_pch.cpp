// The file that test_pch.h is precompiled with, for the test programs.
