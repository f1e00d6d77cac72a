// The words the button pictures carry. The picture generator paints them, and a screen reader says
// them as the buttons' names: a person who sees the table and one who hears it meet the same words.
#pragma once

#include <array>
#include <string_view>

#include "ui/main_form.h"

namespace jj::captions {

// By play_button::Button.
inline constexpr std::array<std::string_view, play_button::kCount> kPlayButtons = {"出牌", "提示",   "过",
                                                                                   "排序", "上一轮", "恢复"};

// By toolbar::Button. The continue button says 开始 until the first round has been played.
inline constexpr std::array<std::string_view, toolbar::kCount> kToolbar = {"发送", "聊天", "继续", "音效", "隐藏",
                                                                           "战绩", "积分", "帮助", "离开"};
inline constexpr std::string_view kStart = "开始";

// By declaration code 0..9; code 0, the pass, wears the pass play button.
inline constexpr std::array<std::string_view, 10> kDeclarations = {"过", "反踹", "踹",   "投降", "宣",
                                                                   "揪", "天踹", "天宣", "独",   "天揪"};

inline constexpr std::string_view kOk = "确定";
inline constexpr std::string_view kUnderstood = "知道了";  // the rule notice's button
inline constexpr std::string_view kRuleBroken = "不符合规则！";
// The leave question, and its warning in a running game.
inline constexpr std::string_view kLeaveQuestion = "您真的要退出吗？";
inline constexpr std::string_view kLeavePenalty = "游戏正在进行，逃跑会扣分！";
inline constexpr std::string_view kLeave = "退出";
inline constexpr std::string_view kCancel = "取消";
inline constexpr std::string_view kReconnect = "重连";
inline constexpr std::string_view kSwitchOn = "开启";
inline constexpr std::string_view kSwitchOff = "关闭";
inline constexpr std::string_view kClothDefault = "默认";
inline constexpr std::string_view kClothChange = "更换";
inline constexpr std::string_view kCommonPhrases = "常用语";
inline constexpr std::string_view kQuickPhrases = "快捷语";
inline constexpr std::string_view kBank = "银行";
// The marks by a seat: ready for the next round, and the finishing places.
inline constexpr std::string_view kReady = "准备";
inline constexpr std::array<std::string_view, 3> kPlaces = {"第一名", "第二名", "第三名"};

}  // namespace jj::captions
