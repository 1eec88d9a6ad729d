-- Neovim's own LSP client against `oskaval lsp`, headless: a broken
-- document is opened, its diagnostics come, each quick fix is applied in
-- turn until none is left, and the saved file is one that check takes.
-- Started by the test tools.lsp_neovim with OSKAVAL_TOOL set; ends Neovim
-- with exit status 0 when every step held, 1 otherwise.
local tool = os.getenv('OSKAVAL_TOOL')
local patience = 20000

local function fail(why)
  io.stderr:write('neovim_quick_fix: ' .. why .. '\n')
  vim.cmd('cquit 1')
end

local folder = vim.fn.tempname()
local updates = folder .. '/var/updateinfo'
vim.fn.mkdir(updates, 'p')
local id = '3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38'
local path = updates .. '/' .. id .. '.xml'
local file = io.open(path, 'w')
-- Two repairable faults: the declaration's attribute and the blanks
-- around the identifier.
file:write('<?xml version="1.0" encoding="UTF-8"?>\n<serviceOffering>\n    <ApplicationId> ' .. id ..
           ' </ApplicationId>\n    <VersionNumber>3</VersionNumber>\n</serviceOffering>\n')
file:close()

vim.cmd('edit ' .. vim.fn.fnameescape(path))
local buffer = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({
  name = 'oskaval',
  cmd = { tool, 'lsp' },
  root_dir = folder,
  flags = { debounce_text_changes = 0 },
})
if not client then
  return fail('the language server did not start')
end
vim.lsp.buf_attach_client(buffer, client)

local function codes()
  local seen = {}
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do
    table.insert(seen, tostring(diagnostic.code))
  end
  table.sort(seen)
  return table.concat(seen, ',')
end

if not vim.wait(patience, function() return #vim.diagnostic.get(buffer) > 0 end, 10) then
  return fail('no diagnostics for the broken document')
end
io.stdout:write('diagnostics: ' .. codes() .. '\n')

for round = 1, 5 do
  local diagnostics = vim.diagnostic.get(buffer)
  if #diagnostics == 0 then
    break
  end
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(buffer),
    range = { start = { line = 0, character = 0 }, ['end'] = { line = vim.api.nvim_buf_line_count(buffer), character = 0 } },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buffer) },
  }
  local answers = vim.lsp.buf_request_sync(buffer, 'textDocument/codeAction', params, patience)
  local action = nil
  for _, answer in pairs(answers or {}) do
    for _, one in ipairs(answer.result or {}) do
      action = action or one
    end
  end
  if not action or not action.edit then
    return fail('no quick fix for ' .. codes())
  end
  io.stdout:write('applying: ' .. action.title .. '\n')
  local before = codes()
  vim.lsp.util.apply_workspace_edit(action.edit, 'utf-16')
  -- The buffer's change goes to the server, and its diagnostics come back.
  if not vim.wait(patience, function() return codes() ~= before end, 10) then
    return fail('the diagnostics did not change after "' .. action.title .. '": ' .. codes())
  end
end
if #vim.diagnostic.get(buffer) ~= 0 then
  return fail('diagnostics left: ' .. codes())
end

vim.cmd('write')
local said = vim.fn.system({ tool, 'check', path })
if vim.v.shell_error ~= 0 then
  return fail('check does not take the fixed document: ' .. said)
end
io.stdout:write('check: ' .. said)
vim.lsp.stop_client(client)
vim.fn.delete(folder, 'rf')
vim.cmd('qall!')
