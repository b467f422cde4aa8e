/* oleauto.h - the small OLE Automation layer the engine's match-pair call
 * returns its result in: VARIANT, SAFEARRAY and length-prefixed UTF-16 BSTR.
 * Declared here so that callers can read and free what the engine returns.
 *
 * Linux has no OLE Automation, so the engine carries this self-contained
 * layer, covering what a caller of the match-pair call needs:
 *
 *   VARIANT v;
 *   VariantInit(&v);
 *   if (_VokGetMatchPhrasePair(stmt, text, count, -1, &v) == VOK_OK &&
 *       v.vt == (VT_ARRAY | VT_BSTR)) {
 *     BSTR source = 0;
 *     int32_t index = 0;
 *     SafeArrayGetElement(v.parray, &index, &source);  (a copy: SysFreeString it)
 *     ...
 *   }
 *   VariantClear(&v);
 *
 * A BSTR points at NUL-terminated UTF-16 units; the 32-bit word just before
 * them holds the string's length in bytes (without the terminator). A null
 * BSTR counts as an empty string everywhere.
 *
 * Arrays hold elements of one type: VT_BSTR (each element owned by the array),
 * VT_UI1, VT_I2 or VT_I4. Dimensions are numbered from 1; the bounds and the
 * index lists passed to the element calls are in dimension order, and the
 * first dimension varies fastest in the data block.
 *
 * Functions that can fail return an HRESULT: S_OK or a negative E_ code. */
#ifndef VOKC_OLEAUTO_H_
#define VOKC_OLEAUTO_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VOK_BUILDING_LIBRARY)
#define VOK_OLE_API __attribute__((visibility("default")))
#else
#define VOK_OLE_API
#endif

typedef int32_t HRESULT;
typedef uint16_t VARTYPE;
typedef uint16_t OLECHAR; /* one UTF-16 unit, the same type as VokWChar */
typedef OLECHAR* BSTR;

#define S_OK ((HRESULT)0)
#define E_INVALIDARG ((HRESULT)0x80070057u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008u)
#define DISP_E_BADINDEX ((HRESULT)0x8002000Bu)

/* Variant types. VT_ARRAY combines with an element type. */
enum {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_UI1 = 17,
  VT_ARRAY = 0x2000
};

/* SAFEARRAY feature flags. */
enum {
  FADF_FIXEDSIZE = 0x0010, /* the layer never resizes arrays; always set */
  FADF_BSTR = 0x0100       /* elements are BSTRs owned by the array */
};

typedef struct tagSAFEARRAYBOUND {
  uint32_t cElements;
  int32_t lLbound;
} SAFEARRAYBOUND;

typedef struct tagSAFEARRAY {
  uint16_t cDims;
  uint16_t fFeatures;
  uint32_t cbElements; /* size of one element in bytes */
  uint32_t cLocks;     /* always 0: the layer has no locking */
  void* pvData;
  SAFEARRAYBOUND rgsabound[1]; /* cDims entries */
} SAFEARRAY;

typedef struct tagVARIANT {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    uint8_t bVal;      /* VT_UI1 */
    int16_t iVal;      /* VT_I2 */
    int32_t lVal;      /* VT_I4 */
    BSTR bstrVal;      /* VT_BSTR, owned by the variant */
    SAFEARRAY* parray; /* VT_ARRAY | element type, owned by the variant */
    uint64_t reserved_[2];
  };
} VARIANT;

/* Strings. SysAllocString copies a NUL-terminated string (null for null);
 * SysAllocStringLen makes a string of len units, copied from str when str is
 * not null, else zero-filled. Both return null when memory runs out. */
VOK_OLE_API BSTR SysAllocString(const OLECHAR* psz);
VOK_OLE_API BSTR SysAllocStringLen(const OLECHAR* str, uint32_t len);
VOK_OLE_API void SysFreeString(BSTR bstr);
VOK_OLE_API uint32_t SysStringLen(BSTR bstr);

/* Arrays. The create calls return null for an unsupported element type, no
 * dimensions, or a size that cannot be allocated. Elements start zeroed (null
 * BSTRs). SafeArrayPutElement stores a copy of the value (for VT_BSTR, pv is
 * the BSTR itself; otherwise it points at the value) and frees the element it
 * replaces; SafeArrayGetElement copies the element to *pv (a new BSTR that the
 * caller frees). SafeArrayDestroy frees the elements and the array. */
VOK_OLE_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* rgsabound);
VOK_OLE_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lLbound, uint32_t cElements);
VOK_OLE_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
VOK_OLE_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, const int32_t* rgIndices, void* pv);
VOK_OLE_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, const int32_t* rgIndices, void* pv);
VOK_OLE_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, uint32_t nDim, int32_t* plLbound);
VOK_OLE_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, uint32_t nDim, int32_t* plUbound);

/* Variants. VariantInit makes a variant empty without freeing anything; every
 * variant must be initialised before its first VariantClear. VariantClear
 * frees what the variant owns and leaves it empty; it refuses a type it does
 * not know with DISP_E_BADVARTYPE and leaves such a variant untouched. */
VOK_OLE_API void VariantInit(VARIANT* pvarg);
VOK_OLE_API HRESULT VariantClear(VARIANT* pvarg);

#ifdef __cplusplus
}
#endif

#endif /* VOKC_OLEAUTO_H_ */
