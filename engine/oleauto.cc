// The OLE Automation layer: length-prefixed strings, fixed-size arrays and
// variants, all on malloc/free so that a caller in C can use them too.
#include "oleauto.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Enough for any array this layer will be asked for, and keeps every byte
// count and element count computed below free of overflow.
constexpr uint64_t kMaxArrayBytes = uint64_t{1} << 40;
// The cap keeps the byte length within the 32-bit prefix: 2147483643 units take 4294967286 bytes.
constexpr uint32_t kMaxStringUnits = (std::numeric_limits<uint32_t>::max() - 8) / 2;

// The prefix is also the start of the malloc block, so this is the address that must go to free,
// not the BSTR itself.
uint32_t* PrefixOf(BSTR bstr) { return reinterpret_cast<uint32_t*>(bstr) - 1; }

// The byte size of one element of an array of `vt`, or 0 when unsupported.
uint32_t ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1:
      return 1;
    case VT_I2:
      return 2;
    case VT_I4:
      return 4;
    case VT_BSTR:
      return sizeof(BSTR);
    default:
      return 0;
  }
}

// A dimension of no elements makes the count 0. The product cannot overflow for arrays made by
// SafeArrayCreate, which caps it.
uint64_t ElementCount(const SAFEARRAY* psa) {
  uint64_t count = 1;
  for (uint16_t d = 0; d < psa->cDims; ++d) count *= psa->rgsabound[d].cElements;
  return count;
}

// The offset of the element at `indices` in elements, or -1 when any index lies
// outside its dimension.
int64_t ElementOffset(const SAFEARRAY* psa, const int32_t* indices) {
  int64_t offset = 0;
  int64_t stride = 1;
  for (uint16_t d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& bound = psa->rgsabound[d];
    // The subtraction is done in 64 bits, since an index and a lower bound of opposite sign can
    // differ by more than an int32_t holds.
    int64_t i = int64_t{indices[d]} - bound.lLbound;
    if (i < 0 || i >= int64_t{bound.cElements}) return -1;
    // The stride is the product of the earlier dimensions' sizes. With bounds of 3 elements from 1
    // and 4 elements from 0, indices {2, 3} give 1 * 1 + 3 * 3 = 10.
    offset += i * stride;
    stride *= bound.cElements;
  }
  return offset;
}

void* ElementAt(SAFEARRAY* psa, int64_t offset) {
  return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

// The length comes from the prefix, so units of 0 inside the string are copied too. Null gives
// null, so callers must look at the source to tell that from a failed allocation.
BSTR CopyString(BSTR bstr) { return bstr ? SysAllocStringLen(bstr, SysStringLen(bstr)) : nullptr; }

HRESULT BoundOf(SAFEARRAY* psa, uint32_t nDim, int32_t* out, bool upper) {
  if (!psa || !out) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = psa->rgsabound[nDim - 1];
  int64_t value = bound.lLbound;
  // The upper bound is inclusive: 3 elements from 1 give 3. An empty dimension gives one less than
  // its lower bound, so 0 elements from 0 give -1.
  if (upper) value += int64_t{bound.cElements} - 1;
  *out = static_cast<int32_t>(value);
  return S_OK;
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  uint32_t len = 0;
  while (psz[len] != 0) ++len;
  return SysAllocStringLen(psz, len);
}

BSTR SysAllocStringLen(const OLECHAR* str, uint32_t len) {
  if (len > kMaxStringUnits) return nullptr;
  // One unit more than len leaves room for the terminator, which the prefix does not count: 3
  // units store a prefix of 6 in a block of 12 bytes.
  auto* block = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) + (std::size_t{len} + 1) * 2));
  if (!block) return nullptr;
  block[0] = len * 2;
  BSTR text = reinterpret_cast<BSTR>(block + 1);
  if (str) {
    std::memcpy(text, str, std::size_t{len} * 2);
  } else {
    std::memset(text, 0, std::size_t{len} * 2);
  }
  text[len] = 0;
  return text;
}

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(PrefixOf(bstr));
}

uint32_t SysStringLen(BSTR bstr) { return bstr ? *PrefixOf(bstr) / 2 : 0; }

SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* rgsabound) {
  uint32_t element_size = ElementSize(vt);
  if (element_size == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
  uint64_t count = 1;
  for (uint32_t d = 0; d < cDims; ++d) {
    uint32_t n = rgsabound[d].cElements;
    // Dividing the limit instead of multiplying the count keeps the test itself from overflowing.
    // The check for n != 0 avoids a division by zero; after an empty dimension count stays 0 and
    // later dimensions pass.
    if (n != 0 && count > kMaxArrayBytes / element_size / n) return nullptr;
    count *= n;
  }
  // SAFEARRAY already has room for one bound, so only the other cDims - 1 are added.
  std::size_t header = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* psa = static_cast<SAFEARRAY*>(std::malloc(header));
  if (!psa) return nullptr;
  // calloc of at least one byte: an array of no elements still has a data block.
  void* data = std::calloc(count == 0 ? 1 : count, element_size);
  if (!data) {
    std::free(psa);
    return nullptr;
  }
  psa->cDims = static_cast<uint16_t>(cDims);
  // The element type is not stored. FADF_BSTR is what later tells the put, get and destroy calls
  // that the slots own strings.
  psa->fFeatures = FADF_FIXEDSIZE | (vt == VT_BSTR ? FADF_BSTR : 0);
  psa->cbElements = element_size;
  psa->cLocks = 0;
  psa->pvData = data;
  std::memcpy(psa->rgsabound, rgsabound, cDims * sizeof(SAFEARRAYBOUND));
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lLbound, uint32_t cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->fFeatures & FADF_BSTR) {
    auto* elements = static_cast<BSTR*>(psa->pvData);
    uint64_t count = ElementCount(psa);
    // Slots never filled are still null from calloc, and SysFreeString ignores them.
    for (uint64_t i = 0; i < count; ++i) SysFreeString(elements[i]);
  }
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const int32_t* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  int64_t offset = ElementOffset(psa, rgIndices);
  if (offset < 0) return DISP_E_BADINDEX;
  void* slot = ElementAt(psa, offset);
  if (psa->fFeatures & FADF_BSTR) {
    BSTR source = static_cast<BSTR>(pv);
    // The copy is made before the old element is freed, so a failed allocation leaves the slot as
    // it was, and an element's own string can be stored back into its slot.
    BSTR copy = CopyString(source);
    if (source && !copy) return E_OUTOFMEMORY;
    BSTR* element = static_cast<BSTR*>(slot);
    SysFreeString(*element);
    *element = copy;
    return S_OK;
  }
  // Null is refused only here, because for a BSTR array a null pv is a valid value that empties
  // the slot.
  if (!pv) return E_INVALIDARG;
  std::memcpy(slot, pv, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const int32_t* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  int64_t offset = ElementOffset(psa, rgIndices);
  if (offset < 0) return DISP_E_BADINDEX;
  const void* slot = ElementAt(psa, offset);
  if (psa->fFeatures & FADF_BSTR) {
    BSTR element = *static_cast<const BSTR*>(slot);
    BSTR copy = CopyString(element);
    // On failure *pv is left unwritten. On success it is overwritten without freeing what it held
    // before.
    if (element && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(pv) = copy;
    return S_OK;
  }
  std::memcpy(pv, slot, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, uint32_t nDim, int32_t* plLbound) {
  return BoundOf(psa, nDim, plLbound, false);
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, uint32_t nDim, int32_t* plUbound) {
  return BoundOf(psa, nDim, plUbound, true);
}

void VariantInit(VARIANT* pvarg) {
  if (!pvarg) return;
  std::memset(pvarg, 0, sizeof(VARIANT));
  pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  VARTYPE vt = pvarg->vt;
  if (vt & VT_ARRAY) {
    // The element type is tested with the array flag stripped, and before anything is freed, so a
    // refused variant keeps its array.
    if (ElementSize(vt & ~VT_ARRAY) == 0) return DISP_E_BADVARTYPE;
    SafeArrayDestroy(pvarg->parray);
  } else if (vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if (vt != VT_EMPTY && vt != VT_NULL && ElementSize(vt) == 0) {
    return DISP_E_BADVARTYPE;
  }
  // Resetting the variant drops the freed pointer, so a second VariantClear finds VT_EMPTY and
  // frees nothing.
  VariantInit(pvarg);
  return S_OK;
}

}  // extern "C"
