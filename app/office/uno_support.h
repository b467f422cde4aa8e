// Small helpers shared by the UNO adapter's files (uno_*.cpp); not for its callers.
#ifndef VOKAPP_OFFICE_UNO_SUPPORT_H_
#define VOKAPP_OFFICE_UNO_SUPPORT_H_

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <string>

#include "office/uno_document.h"

namespace vok::office {

// For plain ASCII names only: property, service and attribute names, not document text.
inline rtl::OUString Ascii(const char* text) { return rtl::OUString::createFromAscii(text); }

inline std::string Utf8(const rtl::OUString& text) { return ToUtf8(FromOUString(text)); }

// The extraction leaves the value-initialized result as it is when the Any is void or holds
// something that does not convert to T, so such a property reads as an empty string, 0 or false.
// An unknown name makes getPropertyValue throw; ask HasProperty first where that can happen.
template <typename T>
T Get(const com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>& set,
      const char* name) {
  T value{};
  set->getPropertyValue(Ascii(name)) >>= value;
  return value;
}

// A null object answers false before its property info is asked for.
inline bool HasProperty(
    const com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>& object,
    const char* name) {
  return object.is() && object->getPropertySetInfo()->hasPropertyByName(Ascii(name));
}

// The query gives an empty reference for a null object or one without XServiceInfo, and both
// answer false.
inline bool Supports(const com::sun::star::uno::Reference<com::sun::star::uno::XInterface>& object,
                     const char* service) {
  com::sun::star::uno::Reference<com::sun::star::lang::XServiceInfo> info(
      object, com::sun::star::uno::UNO_QUERY);
  return info.is() && info->supportsService(Ascii(service));
}

inline com::sun::star::beans::PropertyValue NamedValue(const char* name,
                                                       const com::sun::star::uno::Any& value) {
  com::sun::star::beans::PropertyValue p;
  p.Name = Ascii(name);
  p.Value = value;
  return p;
}

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_UNO_SUPPORT_H_
