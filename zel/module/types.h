// Declared types: a name with a scope, a type code and a shape.
//
// The module keeps every type the generated code relies on in a ZELTypeSystem,
// in declaration order; several entries may share a name, and lookups find
// the first. Variables of an active type (code 2) become VAR_T nodes.
#pragma once

#include <zel/object/list.h>
#include <zel/object/object.h>

enum TypeScope { LOCAL_SCOPE = 0, FUNCTION_SCOPE = 1, GLOBAL_SCOPE = 2 };
enum TypeCode { INTEGER_TYPE = 0, FLOAT_TYPE = 1, ACTIVE_TYPE = 2, VOID_TYPE = 3 };

class ZELType : public ZELString {
 public:
  ZELType(const char* name, int scope, int type, const char* shape)
      : ZELString(name), scope_(scope), type_(type), shape_(shape) {}
  int isA() const override { return TYPE_CLASS; }
  Object* copy() const override { return new ZELType(text_, scope_, type_, shape_.text()); }
  int getScope() const { return scope_; }
  int getType() const { return type_; }
  const char* getShape() const { return shape_.text(); }

 private:
  int scope_;
  int type_;
  ZELString shape_;
};

class ZELTypeSystem : public ZELList {
 public:
  ZELTypeSystem() : ZELList(0) {}
  void addType(ZELType& type) { add(&type); }
  ZELType* get(const char* name);
  int exist(const char* name, int detach);
  void remove(const char* name);
};
