// Assembles command lists as the editor writes them: the bodies of blocks
// one level deeper, each body closed by a code-0 line, then the block's
// closing line, and the list's own closing line at the end.
//
//   TScriptBuilder b;
//   b.If({1, 5, 0, 3, 0}).Cmd(kCmdChangeVariables, {0, 1, 1, 0, 0, 1}).Else().Cmd(...).End();
//   TQelEventScriptList list = b.Build();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/EventCodes.h"
#include "database/EventCommands.h"

class TScriptBuilder {
 public:
  TScriptBuilder& Cmd(int32_t code, std::vector<int32_t> args = {}, std::string text = {}) {
    TQelEventScriptLine& line = List.Add();
    line.Code = code;
    line.Indent = Depth();
    line.Text = std::move(text);
    line.Args = TQelScriptArgs(args);
    return *this;
  }
  // Variable target..last, operation, operand kind 0 constant.
  TScriptBuilder& SetVar(int32_t id, int32_t op, int32_t value) { return Cmd(kCmdChangeVariables, {0, id, id, op, 0, value}); }
  TScriptBuilder& Label(int32_t n) { return Cmd(kCmdLabel, {n}); }
  TScriptBuilder& Jump(int32_t n) { return Cmd(kCmdJumpToLabel, {n}); }
  TScriptBuilder& Break() { return Cmd(kCmdBreakLoop); }
  TScriptBuilder& Wait(int32_t tenths) { return Cmd(kCmdWait, {tenths, 0}); }

  TScriptBuilder& If(std::vector<int32_t> condition) {
    Cmd(kCmdConditionalBranch, std::move(condition));
    Blocks.push_back({kCmdBranchEnd, Depth()});
    return *this;
  }
  TScriptBuilder& Else() {
    const int32_t depth = Blocks.back().Depth;
    CloseBody();
    AddAt(kCmdElse, depth);
    return *this;
  }
  TScriptBuilder& Loop() {
    Cmd(kCmdLoop);
    Blocks.push_back({kCmdLoopEnd, Depth()});
    return *this;
  }
  // Choices; each Case opens the body of one (4 for the cancel branch).
  TScriptBuilder& Choices(int32_t cancelRule) {
    Cmd(kCmdShowChoices, {cancelRule});
    Blocks.push_back({kCmdChoicesEnd, Depth(), false});
    return *this;
  }
  TScriptBuilder& Case(int32_t number, std::string text = {}) {
    TBlock& block = Blocks.back();
    if (block.BodyOpen) CloseBody();
    TQelEventScriptLine& line = AddAt(kCmdChoiceCase, block.Depth);
    line.Text = std::move(text);
    line.Args = {number};
    Blocks.back().BodyOpen = true;
    return *this;
  }
  TScriptBuilder& End() {
    const TBlock block = Blocks.back();
    if (block.BodyOpen) CloseBody();
    Blocks.pop_back();
    AddAt(block.Closer, block.Depth);
    return *this;
  }
  TQelEventScriptList Build() {
    while (!Blocks.empty()) End();
    TQelEventScriptList list = List;
    list.Add();
    return list;
  }

 private:
  struct TBlock {
    int32_t Closer;
    int32_t Depth;
    bool BodyOpen = true;
  };
  int32_t Depth() const {
    if (Blocks.empty()) return 0;
    return Blocks.back().Depth + 1;
  }
  TQelEventScriptLine& AddAt(int32_t code, int32_t depth) {
    TQelEventScriptLine& line = List.Add();
    line.Code = code;
    line.Indent = depth;
    return line;
  }
  void CloseBody() { AddAt(0, Blocks.back().Depth + 1); }

  std::vector<TBlock> Blocks;
  TQelEventScriptList List;
};
