// The OLE Automation layer: strings, arrays and variants. Run under the
// sanitizers, these tests also show that every allocation is freed.
#include "oleauto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The function is compiled as C, so it needs C linkage here; with C++ linkage the linker would
// look for a mangled name and not find it.
extern "C" int OleAutoRoundTripFromC(void);

namespace {

// Widens one char to one OLECHAR and adds the terminator, so data() can go straight to
// SysAllocString, which reads up to a NUL. "old" becomes four units: o, l, d, 0. Meant for ASCII,
// where a char value and its UTF-16 unit are equal.
std::vector<OLECHAR> Units(const char* ascii) {
  std::vector<OLECHAR> units(ascii, ascii + std::strlen(ascii));
  units.push_back(0);
  return units;
}

// The length test comes first because it bounds the memcmp: a shorter string would otherwise be
// read past its end. For "new" it compares 4 units, 8 bytes.
bool SameText(BSTR bstr, const char* ascii) {
  std::vector<OLECHAR> expected = Units(ascii);
  if (SysStringLen(bstr) != expected.size() - 1) return false;
  return std::memcmp(bstr, expected.data(), expected.size() * 2) == 0;  // with the NUL
}

TEST(BstrTest, CarriesItsByteLengthBeforeTheTextAndEndsWithNul) {
  const OLECHAR text[] = {0x4E2D, 0x6587, 'x', 0};
  BSTR bstr = SysAllocString(text);
  ASSERT_NE(bstr, nullptr);
  EXPECT_EQ(SysStringLen(bstr), 3u);
  uint32_t prefix;
  // The length prefix sits in the four bytes before the address the caller holds. memcpy reads it
  // without treating text storage as a uint32_t object.
  std::memcpy(&prefix, reinterpret_cast<const char*>(bstr) - 4, 4);
  // The prefix counts bytes and leaves out the terminator: 3 units of 2 bytes are 6.
  EXPECT_EQ(prefix, 6u);
  EXPECT_EQ(bstr[0], 0x4E2D);
  EXPECT_EQ(bstr[3], 0);
  EXPECT_NE(bstr, text);
  SysFreeString(bstr);
}

TEST(BstrTest, LengthFormKeepsEmbeddedNulsAndZeroFillsWithoutSource) {
  // There is no terminator here, so SysAllocStringLen has to stop after exactly three units and
  // supply its own NUL; reading a fourth would run off the array.
  const OLECHAR text[] = {'a', 0, 'b'};
  BSTR copied = SysAllocStringLen(text, 3);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(SysStringLen(copied), 3u);
  EXPECT_EQ(copied[2], 'b');
  EXPECT_EQ(copied[3], 0);

  BSTR blank = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(SysStringLen(blank), 4u);
  // The bound includes index 4, the terminator behind the four blank units.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], 0);

  // A zero length still yields a real allocation holding just the NUL, unlike
  // SysAllocString(nullptr), which gives null. It therefore has to be freed like the others.
  BSTR empty = SysAllocStringLen(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], 0);

  SysFreeString(copied);
  SysFreeString(blank);
  SysFreeString(empty);
}

TEST(BstrTest, NullIsAnEmptyStringEverywhere) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  // 0xFFFFFFFF units would take 8,589,934,590 bytes, more than the 32-bit byte prefix can express,
  // so the request must fail instead of wrapping to a small size.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(SafeArrayTest, StringVectorOwnsCopiesOfItsElements) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(psa->cDims, 1);
  EXPECT_TRUE(psa->fFeatures & FADF_BSTR);
  EXPECT_EQ(psa->cbElements, sizeof(BSTR));

  int32_t index = 0;
  BSTR probe = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &probe), S_OK);
  EXPECT_EQ(probe, nullptr);  // elements start empty

  std::vector<OLECHAR> first = Units("first");
  BSTR source = SysAllocString(first.data());
  ASSERT_EQ(SafeArrayPutElement(psa, &index, source), S_OK);
  // Changed before the free on purpose: if the array had kept this pointer, element 0 would no
  // longer compare equal to "first" below.
  source[0] = 'X';  // the array holds its own copy
  SysFreeString(source);

  // Replacing an element frees the one it replaces.
  index = 1;
  std::vector<OLECHAR> old_text = Units("old");
  std::vector<OLECHAR> new_text = Units("new");
  BSTR old_bstr = SysAllocString(old_text.data());
  BSTR new_bstr = SysAllocString(new_text.data());
  // Both puts go to index 1. The second has to release the array's copy of "old", or a leak
  // checker reports it; the two source strings remain the caller's to free.
  ASSERT_EQ(SafeArrayPutElement(psa, &index, old_bstr), S_OK);
  ASSERT_EQ(SafeArrayPutElement(psa, &index, new_bstr), S_OK);
  SysFreeString(old_bstr);
  SysFreeString(new_bstr);

  BSTR got0 = nullptr;
  BSTR got1 = nullptr;
  index = 0;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &got0), S_OK);
  index = 1;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &got1), S_OK);
  EXPECT_TRUE(SameText(got0, "first"));
  EXPECT_TRUE(SameText(got1, "new"));
  // Distinct pointers matter because both are freed: got0 by the caller, the stored string by
  // SafeArrayDestroy.
  EXPECT_NE(got0, static_cast<BSTR*>(psa->pvData)[0]);  // the caller's own copy
  SysFreeString(got0);
  SysFreeString(got1);

  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArrayTest, BoundsAndIndexChecks) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, -2, 5);  // indices -2 .. 2
  ASSERT_NE(psa, nullptr);
  // 99 is neither bound, so a call that returned S_OK without writing its result would be noticed.
  int32_t lower = 99;
  int32_t upper = 99;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK);
  EXPECT_EQ(lower, -2);
  EXPECT_EQ(upper, 2);

  int32_t value = 7;
  struct Case {
    int32_t index;
    HRESULT expected;
  };
  // Each index goes through both put and get, just outside and just inside the two bounds. The
  // extremes check the offset arithmetic: INT32_MAX minus a lower bound of -2 is 2147483649, which
  // does not fit in an int32_t.
  for (const Case& c :
       {Case{-3, DISP_E_BADINDEX}, Case{-2, S_OK}, Case{2, S_OK}, Case{3, DISP_E_BADINDEX},
        Case{INT32_MIN, DISP_E_BADINDEX}, Case{INT32_MAX, DISP_E_BADINDEX}}) {
    EXPECT_EQ(SafeArrayPutElement(psa, &c.index, &value), c.expected) << c.index;
    int32_t out = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, &c.index, &out), c.expected) << c.index;
    if (c.expected == S_OK) {
      EXPECT_EQ(out, 7);
    }
  }

  // Dimensions are numbered from 1, so for a vector both 0 and 2 are out of range.
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lower), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, nullptr), E_INVALIDARG);
  // Index 0 lies within -2 .. 2, so each call below can fail just for its null argument.
  int32_t index = 0;
  EXPECT_EQ(SafeArrayPutElement(nullptr, &index, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayPutElement(psa, nullptr, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayPutElement(psa, &index, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(psa, &index, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArrayTest, FirstDimensionVariesFastest) {
  const SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 0}};  // 3 x 2, first index from 1
  SAFEARRAY* psa = SafeArrayCreate(VT_I2, 2, bounds);
  ASSERT_NE(psa, nullptr);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 1; i <= 3; ++i) {
      const int32_t indices[2] = {i, j};
      // The value encodes its position: i = 2, j = 1 stores 12, which must land at offset (2 - 1)
      // + 1 * 3 = 4 in the raw data.
      int16_t value = static_cast<int16_t>(10 * j + i);
      ASSERT_EQ(SafeArrayPutElement(psa, indices, &value), S_OK);
    }
  }
  const int16_t* data = static_cast<const int16_t*>(psa->pvData);
  EXPECT_EQ((std::vector<int16_t>(data, data + 6)), (std::vector<int16_t>{1, 2, 3, 11, 12, 13}));
  int32_t upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), S_OK);
  EXPECT_EQ(upper, 1);
  SafeArrayDestroy(psa);
}

TEST(SafeArrayTest, RefusesWhatItCannotHold) {
  const SAFEARRAYBOUND one{1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(12 /* variant elements */, 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_BSTR, 0, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_BSTR, 1, nullptr), nullptr);
  // Sizes whose byte count would overflow.
  const SAFEARRAYBOUND huge[3] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_BSTR, 3, huge), nullptr);

  // Zero elements is a valid size, unlike the refused requests above. Its upper bound is one below
  // the lower, here -1, so even the lower bound is not a usable index.
  SAFEARRAY* empty = SafeArrayCreateVector(VT_BSTR, 0, 0);
  ASSERT_NE(empty, nullptr);
  int32_t lower = 0;
  int32_t upper = 0;
  SafeArrayGetLBound(empty, 1, &lower);
  SafeArrayGetUBound(empty, 1, &upper);
  EXPECT_EQ(upper, lower - 1);
  int32_t index = 0;
  BSTR out = nullptr;
  EXPECT_EQ(SafeArrayGetElement(empty, &index, &out), DISP_E_BADINDEX);
  SafeArrayDestroy(empty);
}

TEST(VariantTest, ClearFreesWhatTheVariantOwnsAndLeavesItEmpty) {
  std::vector<OLECHAR> text = Units("owned");

  VARIANT array_variant;
  VariantInit(&array_variant);
  EXPECT_EQ(array_variant.vt, VT_EMPTY);
  array_variant.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  array_variant.vt = VT_ARRAY | VT_BSTR;
  int32_t index = 1;
  BSTR element = SysAllocString(text.data());
  // The put stores a copy, so the local string is freed separately, while VariantClear has to
  // release the array together with the copy inside it.
  SafeArrayPutElement(array_variant.parray, &index, element);
  SysFreeString(element);
  EXPECT_EQ(VariantClear(&array_variant), S_OK);
  EXPECT_EQ(array_variant.vt, VT_EMPTY);
  EXPECT_EQ(array_variant.parray, nullptr);

  VARIANT string_variant;
  VariantInit(&string_variant);
  string_variant.vt = VT_BSTR;
  string_variant.bstrVal = SysAllocString(text.data());
  EXPECT_EQ(VariantClear(&string_variant), S_OK);
  EXPECT_EQ(string_variant.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(&string_variant), S_OK);  // clearing twice is harmless

  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  // A number owns no memory; clearing it just has to reset the type.
  number.lVal = 5;
  EXPECT_EQ(VariantClear(&number), S_OK);
  EXPECT_EQ(number.vt, VT_EMPTY);
}

TEST(VariantTest, ClearRefusesTypesItDoesNotKnow) {
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  for (VARTYPE vt : {VARTYPE{9}, VARTYPE{VT_ARRAY | 12}, VARTYPE{0x4000 | VT_BSTR}}) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.lVal = 1234;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << vt;
    // A refused variant must come back untouched, type and value alike, so that its owner can
    // still deal with the contents.
    EXPECT_EQ(v.vt, vt);
    EXPECT_EQ(v.lVal, 1234);
  }
}

// The element at index 1 is "abc", hence 3; a failure on the C side gives -1.
TEST(VariantTest, HeaderWorksFromC) { EXPECT_EQ(OleAutoRoundTripFromC(), 3); }

}  // namespace
