// The discrete expressions 13 to 25 of the mixed system of dsmodelDerivativesPart3: each the
// frozen state of a flow-direction relation, against 0, of one connector's flow.
#pragma once

#include "model/kit/equation_kit.h"

struct FlowDirectionExpression {
  int number;  // discreteexpr_N.
  RelationEntry relation;
  int flow;    // W: the relation's left side
};

#define ZEN_FLOW_RELATION(k, op, name, opText) \
  { k, RelationOperator::op, name " " opText " 0", "(" name ")-(0)" }
#define ZEN_FLOW_GREATER(k, name) ZEN_FLOW_RELATION(k, Greater, name, ">")

// In the order in which they are set.
inline constexpr FlowDirectionExpression kFlowDirectionExpressions[] = {
    {13, ZEN_FLOW_GREATER(32, "PerteDP1.Q"), 51},
    {14, ZEN_FLOW_GREATER(30, "VolumeA1.Cs1.Q"), 21},
    {15, ZEN_FLOW_GREATER(37, "VolumeD2.Cs1.Q"), 166},
    {16, ZEN_FLOW_GREATER(38, "VolumeD2.Cs3.Q"), 174},
    {17, ZEN_FLOW_GREATER(22, "VolumeD2.Cs2.Q"), 170},
    {18, ZEN_FLOW_GREATER(34, "VolumeD3.Cs1.Q"), 308},
    {19, ZEN_FLOW_GREATER(20, "VolumeD2.Ce.Q"), 162},
    {20, ZEN_FLOW_GREATER(33, "VolumeA1.Ce1.Q"), 13},
    {21, ZEN_FLOW_GREATER(19, "PerteDP6.Q"), 1304},
    {22, ZEN_FLOW_GREATER(21, "VolumeA1.Ce2.Q"), 17},
    {23, ZEN_FLOW_RELATION(36, GreaterEqual, "PerteDP6.Q", ">="), 1304},
    {24, ZEN_FLOW_RELATION(35, LessEqual, "VolumeA1.Ce2.Q", "<="), 17},
    {25, ZEN_FLOW_GREATER(18, "VolumeC2.Cs.Q"), 201},
};
#undef ZEN_FLOW_GREATER
#undef ZEN_FLOW_RELATION

static_assert(AllOf(kFlowDirectionExpressions,
                    [](const FlowDirectionExpression& e) {
                      return e.number >= DiscreteExpressionFixedFirst &&
                             e.number <= DiscreteExpressionFixedLast && IsAuxiliary(e.flow) &&
                             e.relation.k >= 1 && e.relation.k <= ModelRelationCount;
                    }),
              "flow-direction expression out of range");
