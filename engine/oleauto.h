/* oleauto.h - the small OLE Automation layer the engine's match-pair call
 * returns its result in: VARIANT, SAFEARRAY and length-prefixed UTF-16 BSTR.
 * Declared here so that callers can read and free what the engine returns. */
#ifndef VOKC_OLEAUTO_H_
#define VOKC_OLEAUTO_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagVARIANT VARIANT;

#ifdef __cplusplus
}
#endif

#endif /* VOKC_OLEAUTO_H_ */
