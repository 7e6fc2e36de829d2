// Builders of CALL_T nodes: a routine name node and one LIST_T of arguments.
#include "adjoint.h"

ZEL* newCallNode(ZEL* nameNode, ZEL* args) {
  ZEL* name = shallow(nameNode);
  ZEL* call = new ZEL(CALL_T);
  call->addLastChild(name);
  call->addLastChild(args ? args : new ZEL(LIST_T));
  return call;
}
