// The constant tables and constants of one grammar, as zkpr_gramc writes them.
#pragma once

#include "zkfc_api.h"

#include <cstddef>
#include <cstdint>

struct ZKFC_API ZKPR_Tables {
  const char* const* v;        // symbol names, 0 .. nsy
  const uint16_t* v_index;     // first terminal of each name length (length - 1)
  size_t v_index_count;
  const uint16_t* entries;     // first LL(1) row of each nonterminal, plus one end entry
  const uint16_t* init;        // per row: first terminal
  const uint16_t* fin;         // per row: last terminal
  const uint16_t* ptr;         // per row: start of its cells in prod_num
  const uint16_t* prod_num;    // cells: the production to apply
  size_t rows;
  size_t cells;
  const uint16_t* operator_token;      // per production: node type, 0 none
  const uint16_t* preceding_operands;  // per production: operands adopted as first children
  const uint8_t* nonempty;             // per production
  const uint8_t* terminal;             // per production: begins with its selecting terminal
  const uint8_t* pr_length;            // per production: symbols pushed
  const uint16_t* pr_ptr;              // per production: start in rhs
  const uint16_t* rhs;
  size_t productions;
  size_t rhs_count;
  const uint8_t* is_semantic_token;    // per terminal
  const uint8_t* reserved_words;       // per terminal
  const uint8_t* produces_empty;       // per nonterminal
  const uint16_t* terminal_heads_index;  // FIRST sets, per nonterminal plus one end entry
  const uint16_t* terminal_heads;
  const uint16_t* prodn_index;         // non-empty productions per nonterminal, plus one end entry
  const uint16_t* prodn_to_apply;
  const uint16_t* within_symb;         // bit rows of nt/16+1 words, one per prodn_to_apply entry
  const uint16_t* contig;              // bit rows of nt/16+1 words, one per terminal 1 .. nt
  long nt;
  long nt1;
  long nsy;
  long reserved_limit;
  uint16_t eofile;
  uint16_t ident;
  uint16_t intconst;
  uint16_t strings;
  uint16_t integer;
  const char* goal;
  // [nonterminal - nt1][terminal] -> production, 0 none: the rows spread out.
  // Tables without it get it spread at their first parser's installation.
  const uint16_t* dense;
  // The scanner's keyword index (see ZKPR_Parser): the terminals of length n
  // starting with c are word_order[word_start[(n - 1) * 257 + c] ..
  // word_start[(n - 1) * 257 + c + 1]). Tables without it get it built once.
  const uint16_t* word_order;
  const uint32_t* word_start;
  // As dense, each cell followed through the productions that only replace
  // their nonterminal by another (one nonterminal on the right, no node, no
  // leading terminal) to the production that does more; a cell whose way ends
  // in no production keeps its own. Tables without it get it made once.
  const uint16_t* through;
  // The parser's runs (zkpr_runs.h): the through table with the cells that
  // begin a run holding productions + its number, where each run starts in
  // run_pool, and the runs. Tables without them get them made once.
  const uint16_t* run_steps;
  const uint32_t* run_start;
  const uint16_t* run_pool;
};
