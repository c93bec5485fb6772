/*
 * Enters the foundation's classes one by one in the registry behind Class, passing each class's
 * static class object, so that they can be found by name.
 */
#include "platform/foundation/FoundationClasses.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSInvocation.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/NSValue.h"

// The list is written out by hand: a class that should be found by name needs its own line here,
// as nothing in this function discovers classes. The lines are sorted by class name, not by
// inheritance, so NSObject comes after many of its subclasses and the mutable classes stand apart
// from their immutable counterparts. NSObject and the mutable classes have no header of their own
// name among the includes; their declarations arrive through the others.
void ql::registerFoundationClasses()
{
    Class::registerClass(NSArray::staticClass());
    Class::registerClass(NSAttributedString::staticClass());
    Class::registerClass(NSBundle::staticClass());
    Class::registerClass(NSCharacterSet::staticClass());
    Class::registerClass(NSData::staticClass());
    Class::registerClass(NSDate::staticClass());
    Class::registerClass(NSDictionary::staticClass());
    Class::registerClass(NSFileManager::staticClass());
    Class::registerClass(NSInvocation::staticClass());
    Class::registerClass(NSMutableArray::staticClass());
    Class::registerClass(NSMutableAttributedString::staticClass());
    Class::registerClass(NSMutableData::staticClass());
    Class::registerClass(NSMutableDictionary::staticClass());
    Class::registerClass(NSMutableSet::staticClass());
    Class::registerClass(NSMutableString::staticClass());
    Class::registerClass(NSNotification::staticClass());
    Class::registerClass(NSNotificationCenter::staticClass());
    Class::registerClass(NSNull::staticClass());
    Class::registerClass(NSNumber::staticClass());
    Class::registerClass(NSObject::staticClass());
    Class::registerClass(NSProcessInfo::staticClass());
    Class::registerClass(NSSet::staticClass());
    Class::registerClass(NSString::staticClass());
    Class::registerClass(NSUserDefaults::staticClass());
    Class::registerClass(NSValue::staticClass());
}
