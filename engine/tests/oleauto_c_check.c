/* Uses the OLE Automation layer from C, as a C caller of the engine would, so
 * that the public header keeps compiling as C. */
#include "vokc.h"

/* Builds a two-string vector in a variant, reads it back and frees it. Returns
 * the number of units read from the element at index 1, or -1 on a failure. */
int OleAutoRoundTripFromC(void) {
  static const OLECHAR kFirst[] = {0x4E2D, 0x6587, 0};
  static const OLECHAR kSecond[] = {'a', 'b', 'c', 0};
  VARIANT v;
  VariantInit(&v);
  v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  if (!v.parray) return -1;
  v.vt = VT_ARRAY | VT_BSTR;
  int32_t index = 0;
  BSTR text = SysAllocString(kFirst);
  SafeArrayPutElement(v.parray, &index, text);
  SysFreeString(text);
  index = 1;
  text = SysAllocString(kSecond);
  SafeArrayPutElement(v.parray, &index, text);
  SysFreeString(text);

  BSTR back = 0;
  int result = -1;
  if (SafeArrayGetElement(v.parray, &index, &back) == S_OK) result = (int)SysStringLen(back);
  SysFreeString(back);
  if (VariantClear(&v) != S_OK || v.vt != VT_EMPTY) return -1;
  return result;
}
